# The layers and transitions read the scripts' settings and hook through the script VM holder,
# whose header needs the script language's.
target_link_libraries(ruvima_stage PUBLIC ruvima_sq)

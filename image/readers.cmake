# The decoders' libraries: libpng for PNG and MNG images, libjpeg(-turbo) for JPEG, zlib for
# the chunk checksums of MNG files.
pkg_check_modules(RUVIMA_LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
pkg_check_modules(RUVIMA_LIBJPEG REQUIRED IMPORTED_TARGET GLOBAL libjpeg)
pkg_check_modules(RUVIMA_ZLIB REQUIRED IMPORTED_TARGET GLOBAL zlib)
target_link_libraries(ruvima_image PUBLIC PkgConfig::RUVIMA_LIBPNG PkgConfig::RUVIMA_LIBJPEG
                                          PkgConfig::RUVIMA_ZLIB)


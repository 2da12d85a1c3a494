# Snapshots are PNG files written with libpng directly; present checksums use zlib's CRC-32.
pkg_check_modules(RUVIMA_PNG REQUIRED IMPORTED_TARGET libpng zlib)
target_link_libraries(ruvima_platform_headless PUBLIC PkgConfig::RUVIMA_PNG)

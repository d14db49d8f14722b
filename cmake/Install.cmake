# Install rules: library, public headers, CMake package and pkg-config file.

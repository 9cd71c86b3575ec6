# The test build's sanitizers. g++'s "undefined" leaves out float-cast-overflow (a float out of
# range for the integer it is converted to), so it is asked for by name.
if(ANTLER_SANITIZE)
    set(ANTLER_SANITIZERS address,undefined,float-cast-overflow)
    add_compile_options(-fsanitize=${ANTLER_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ANTLER_SANITIZERS})
endif()

# The fuzz build: everything carries libFuzzer's coverage hooks plus address and undefined-
# behaviour checks; only the harnesses link libFuzzer's main (fuzz/CMakeLists.txt).
if(ANTLER_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ANTLER_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

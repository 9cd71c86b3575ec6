# Our own code builds warning-free; third-party headers are included as system headers.
# The fuzz build (clang) keeps the warnings but does not stop on those g++ does not give.
function(antler_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(NOT ANTLER_FUZZ)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

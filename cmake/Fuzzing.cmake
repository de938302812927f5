# libFuzzer builds: clang's coverage instrumentation with AddressSanitizer and
# UndefinedBehaviorSanitizer on every target, so the libraries under test are instrumented too.
option(CORVISTO_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(CORVISTO_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "the fuzz targets need clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

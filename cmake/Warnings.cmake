# Warnings for our own targets only; third-party headers come in as system includes.
add_library(corvisto_warnings INTERFACE)
target_compile_options(corvisto_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                   -Wnon-virtual-dtor -Wold-style-cast)
if(CORVISTO_WARNINGS_AS_ERRORS)
    target_compile_options(corvisto_warnings INTERFACE -Werror)
endif()

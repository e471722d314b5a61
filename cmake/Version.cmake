# The program's version, from the project version alone: a header for the
# sources (the command line's --version, the version resource), the manual
# page's version and a file naming it for scripts/package.
#
# The version resource's strings keep the program's own form, major, minor
# in two digits and the last field in four ("1.00.0002" for 1.0.0.2); that
# form has no place for the third field, so it stays 0.
if(NOT PROJECT_VERSION_PATCH EQUAL 0)
    message(FATAL_ERROR "the version's third field must be 0 (it has no place in \"1.00.0002\"): ${PROJECT_VERSION}")
endif()

function(seqwright_zero_pad out value width)
    string(LENGTH "${value}" length)
    set(padded "${value}")
    while(length LESS width)
        string(PREPEND padded "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${padded}" PARENT_SCOPE)
endfunction()

set(SEQWRIGHT_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(SEQWRIGHT_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(SEQWRIGHT_VERSION_PATCH ${PROJECT_VERSION_PATCH})
if("${PROJECT_VERSION_TWEAK}" STREQUAL "")
    set(SEQWRIGHT_VERSION_TWEAK 0)
else()
    set(SEQWRIGHT_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
endif()
set(SEQWRIGHT_VERSION "${SEQWRIGHT_VERSION_MAJOR}.${SEQWRIGHT_VERSION_MINOR}.${SEQWRIGHT_VERSION_PATCH}.${SEQWRIGHT_VERSION_TWEAK}")
seqwright_zero_pad(minor ${SEQWRIGHT_VERSION_MINOR} 2)
seqwright_zero_pad(tweak ${SEQWRIGHT_VERSION_TWEAK} 4)
set(SEQWRIGHT_VERSION_TEXT "${SEQWRIGHT_VERSION_MAJOR}.${minor}.${tweak}")

set(SEQWRIGHT_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SeqwrightVersion.h.in
               ${SEQWRIGHT_GENERATED_DIR}/SeqwrightVersion.h @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/version.txt "${SEQWRIGHT_VERSION}\n")

add_library(seqwright_version INTERFACE)
target_include_directories(seqwright_version INTERFACE ${SEQWRIGHT_GENERATED_DIR})

# The header-only libraries of the command line, from Debian's packages
# (libcli11-dev, nlohmann-json3-dev). A cross build finds no host package, so
# it takes the same headers from a folder of the build's own that holds links
# to them alone: the host's other headers must not reach the Windows build.
set(SEQWRIGHT_HOST_INCLUDE /usr/include CACHE PATH "Where the header-only libraries are installed")

function(seqwright_header_only target package header_dir)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    if(NOT CMAKE_CROSSCOMPILING)
        find_package(${package} QUIET)
    endif()
    if(${package}_FOUND)
        return()
    endif()
    if(NOT EXISTS ${SEQWRIGHT_HOST_INCLUDE}/${header_dir})
        message(FATAL_ERROR "${SEQWRIGHT_HOST_INCLUDE}/${header_dir} is missing: install ${package}")
    endif()
    set(linked ${CMAKE_BINARY_DIR}/header-only/${package})
    file(MAKE_DIRECTORY ${linked})
    file(CREATE_LINK ${SEQWRIGHT_HOST_INCLUDE}/${header_dir} ${linked}/${header_dir} SYMBOLIC)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${linked})
endfunction()

seqwright_header_only(seqwright::cli11 CLI11 CLI)
seqwright_header_only(seqwright::json nlohmann_json nlohmann)
if(TARGET CLI11::CLI11)
    set_target_properties(seqwright::cli11 PROPERTIES INTERFACE_LINK_LIBRARIES CLI11::CLI11)
endif()
if(TARGET nlohmann_json::nlohmann_json)
    set_target_properties(seqwright::json PROPERTIES INTERFACE_LINK_LIBRARIES
                                                     nlohmann_json::nlohmann_json)
endif()

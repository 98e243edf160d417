# tarnel_sources(VAR dir...) collects the .cpp files of the folders, leaving out main.cpp,
# so a new file in a folder needs no CMake change.
function(tarnel_sources var)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# tarnel_library(NAME DIR... LINK LIB...) makes a static library of the folders' sources, with
# LIB as its public dependencies.
function(tarnel_library name)
  cmake_parse_arguments(L "" "" "LINK" ${ARGN})
  tarnel_sources(sources ${L_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${L_LINK})
endfunction()

# tarnel_program(NAME SYSTEM_LIB MAIN) links one program: the common code with one build of
# the system layer. The two depend on each other, hence the link group.
function(tarnel_program name system_lib main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,tarnel_common,${system_lib}>"
                        platform_dos platform_host)
endfunction()

# tarnel_build(NAME PLATFORM_LIB [DIR...]) makes the build of the system layer in system/NAME,
# with the folders DIR it shares with other builds, on PLATFORM_LIB, as the library
# system_NAME, and its program mstarnel-NAME from app/NAME/main.cpp.
function(tarnel_build name platform_lib)
  tarnel_library(system_${name} system/${name} ${ARGN} LINK ${platform_lib})
  tarnel_program(mstarnel-${name} system_${name} ${CMAKE_SOURCE_DIR}/app/${name}/main.cpp)
endfunction()

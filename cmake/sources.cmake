# tarnel_sources(VAR dir...) collects the .cpp files of the folders, leaving out main.cpp,
# so a new file in a folder needs no CMake change.
function(tarnel_sources var)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  if(NOT result)
    # A folder whose code is not written yet still makes a library.
    set(result ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# tarnel_program(NAME SYSTEM_LIB MAIN) links one program: the common code with one build of
# the system layer. The two depend on each other, hence the link group.
function(tarnel_program name system_lib main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,tarnel_common,${system_lib}>"
                        platform_dos platform_host)
endfunction()

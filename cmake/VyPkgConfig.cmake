# pkg-config files for the package's libraries, for programs built without
# CMake: `pkg-config --cflags --libs vycontrols` is all such a program needs.
#
# vy_install_pkgconfig(<name> DESCRIPTION <text> LIBS <library>...
#                      [INCLUDED_WITH_VY_FOLDER]
#                      [REQUIRES <module>...] [DEPENDENCIES <module>...])
#
# Programs include the headers from the installed include folder's vy/
# ("controls/VyTransTabV3.h"), or, with INCLUDED_WITH_VY_FOLDER, from the
# include folder itself (<vy/widgets/TabStrip.h>).
#
# REQUIRES are modules that the installed headers use, so every program needs
# them. DEPENDENCIES are modules that only the libraries' own code uses: a
# program links them itself when the libraries are static (where pkg-config's
# plain --libs has to name them), and not at all when they are shared (where
# they are only listed privately).
#
# The file finds the package from where it lies (${pcfiledir}), so an
# installed package can be moved and `cmake --install --prefix` may choose
# another prefix than the one configured.
function(vy_install_pkgconfig name)
  cmake_parse_arguments(PARSE_ARGV 1 PC "INCLUDED_WITH_VY_FOLDER" "DESCRIPTION" "LIBS;REQUIRES;DEPENDENCIES")
  set(VY_PC_NAME ${name})
  if(PC_INCLUDED_WITH_VY_FOLDER)
    set(VY_PC_INCLUDEDIR "\${includedir}")
  else()
    set(VY_PC_INCLUDEDIR "\${includedir}/vy")
  endif()
  set(VY_PC_DESCRIPTION ${PC_DESCRIPTION})
  set(VY_PC_LIBS "")
  foreach(lib IN LISTS PC_LIBS)
    string(APPEND VY_PC_LIBS " -l${lib}")
  endforeach()
  set(requires ${PC_REQUIRES})
  set(requires_private "")
  if(BUILD_SHARED_LIBS)
    list(APPEND requires_private ${PC_DEPENDENCIES})
  else()
    list(APPEND requires ${PC_DEPENDENCIES})
  endif()
  # A shared library in a prefix the dynamic loader does not search is found
  # through the run path that the flags give the program.
  set(VY_PC_RPATH "")
  if(BUILD_SHARED_LIBS)
    set(VY_PC_RPATH " -Wl,-rpath,\${libdir}")
  endif()
  list(JOIN requires " " VY_PC_REQUIRES)
  list(JOIN requires_private " " VY_PC_REQUIRES_PRIVATE)
  file(RELATIVE_PATH VY_PC_UP /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" VY_PC_UP "${VY_PC_UP}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vy.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

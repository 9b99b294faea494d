# The libraries of the browser game, found under the target names that the Linux build gets
# from Debian's packages, so that every library folder links them the same way. SDL2, libxmp,
# libpng and zlib are static (web/build-libraries makes them); the GL 1.1 the game calls is the
# fixedgl layer on WebGL; GLUT is emscripten's, completed by web/glut.js.
if(NOT EXISTS ${RUBBLERUN_WEB_PREFIX}/recipe)
  message(FATAL_ERROR "The browser's libraries are not built: run web/build-libraries first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${RUBBLERUN_WEB_PREFIX})

find_package(SDL2 CONFIG REQUIRED)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
set(ZLIB_ROOT ${RUBBLERUN_WEB_PREFIX})
find_package(PNG REQUIRED)
find_library(XMP_LIBRARY NAMES libxmp.a REQUIRED)
find_path(XMP_INCLUDE_DIR xmp.h REQUIRED)
# Its header, told nothing, marks every function for export from the program (and includes
# emscripten.h inside extern "C"); with XMP_SYM_VISIBILITY it marks them as a static library's.
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES IMPORTED_LOCATION ${XMP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${XMP_INCLUDE_DIR} INTERFACE_COMPILE_DEFINITIONS XMP_SYM_VISIBILITY)

# emscripten's GLUT with the freeglut extensions the game calls (web/include/GL/freeglut.h),
# for every folder: the layer's stroke font includes it too.
include_directories(${CMAKE_CURRENT_LIST_DIR}/include)
add_library(GLUT::GLUT INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(OpenGL::GLU INTERFACE IMPORTED)

# What emscripten's C++ library lacks (std::bit_cast), filled in one header.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/LibcxxGaps.h>")
# No build folder's path in the game's bytes, so that the build is the same from any clone.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

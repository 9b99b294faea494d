# The libraries of the Windows game, found under the target names that the Linux build gets
# from Debian's packages, so that every library folder links them the same way. They are static
# (windows/build-libraries makes them), and so is the C++ runtime: rubblerun.exe needs only
# Windows' own DLLs.
if(NOT EXISTS ${RUBBLERUN_WINDOWS_PREFIX}/recipe)
  message(FATAL_ERROR "The Windows libraries are not built: run windows/build-libraries first")
endif()

find_package(OpenGL REQUIRED)  # opengl32 and glu32
find_package(FreeGLUT CONFIG REQUIRED)
add_library(GLUT::GLUT INTERFACE IMPORTED)
target_link_libraries(GLUT::GLUT INTERFACE FreeGLUT::freeglut_static)
find_package(PNG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# libxmp, under the name the Linux build's pkg-config gives it; its header wants BUILDING_STATIC
# to declare the functions of a static library.
find_library(XMP_LIBRARY NAMES libxmp.a xmp REQUIRED)
find_path(XMP_INCLUDE_DIR xmp.h REQUIRED)
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES IMPORTED_LOCATION ${XMP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${XMP_INCLUDE_DIR} INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)

add_link_options(-static)

# windows.h, which GL/gl.h includes, would otherwise define min and max as macros.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

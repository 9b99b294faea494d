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

add_link_options(-static)

# windows.h, which GL/gl.h includes, would otherwise define min and max as macros.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

# The application's pictures, built from the SVG sources in art/.
#
#   corda_art        static library: every picture of art/*.svg and
#                    art/padfront/*.svg compiled in as SVG text (generated
#                    CordaArtData.cpp) plus the art provider of libs/ui/art,
#                    which looks pictures up by name and renders them through
#                    wxBitmapBundle::FromSVG.
#   corda_splash     (ALL) art/splash.svg rendered to the Windows bitmap
#                    ${CORDA_STAGE_DIR}/CordaImages/Splash/brenlow.bmp and the
#                    application icon for the desktop under CordaImages/Icons.
#                    Needs rsvg-convert (librsvg2-bin) and convert (imagemagick).
#   corda_art_sheet  (not ALL) a contact sheet of every compiled-in picture as
#                    the program renders it: build, then run
#                    `xvfb-run <build>/corda_art_sheet sheet.png`.
#
# Run with -P, this file is the generator of CordaArtData.cpp (ART_DIR, OUT).

if(CMAKE_SCRIPT_MODE_FILE)
  # Generated source layout: one raw string literal per picture and a table
  # { name, svg text, natural width, natural height } sorted by file name.
  # The name is the file name without ".svg"; the natural size is the width
  # and height attributes of the <svg> element.
  file(GLOB _svgs ${ART_DIR}/*.svg ${ART_DIR}/padfront/*.svg)
  list(FILTER _svgs EXCLUDE REGEX "/(splash|base)\\.svg$")
  list(SORT _svgs)
  set(_body "// Generated from art/*.svg by cmake/CordaArt.cmake. Do not edit.\n")
  string(APPEND _body "#include \"CordaArtData.h\"\n\nnamespace CordaArtData {\nnamespace {\n")
  set(_table "")
  set(_i 0)
  foreach(f IN LISTS _svgs)
    get_filename_component(_name ${f} NAME_WE)
    file(READ ${f} _svg)
    if(_svg MATCHES "\\)CORDASVG\"")
      message(FATAL_ERROR "${f} contains the literal delimiter")
    endif()
    string(REGEX MATCH "<svg[^>]*[ \t\r\n]width=\"([0-9]+)\"" _m "${_svg}")
    set(_w ${CMAKE_MATCH_1})
    string(REGEX MATCH "<svg[^>]*[ \t\r\n]height=\"([0-9]+)\"" _m "${_svg}")
    set(_h ${CMAKE_MATCH_1})
    if(NOT _w OR NOT _h)
      message(FATAL_ERROR "${f}: the <svg> element needs integer width and height attributes")
    endif()
    string(APPEND _body "const char svg${_i}[] = R\"CORDASVG(${_svg})CORDASVG\";\n")
    string(APPEND _table "    { \"${_name}\", svg${_i}, ${_w}, ${_h} },\n")
    math(EXPR _i "${_i} + 1")
  endforeach()
  string(APPEND _body "} // namespace\n\nconst Entry entries[] = {\n${_table}};\n")
  string(APPEND _body "const std::size_t entryCount = sizeof(entries) / sizeof(entries[0]);\n\n} // namespace CordaArtData\n")
  file(WRITE ${OUT}.tmp "${_body}")
  file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}.tmp)
  return()
endif()

set(CORDA_ART_DIR ${CMAKE_SOURCE_DIR}/art)
file(GLOB _corda_art_svgs CONFIGURE_DEPENDS ${CORDA_ART_DIR}/*.svg ${CORDA_ART_DIR}/padfront/*.svg)
set(_corda_art_cpp ${CMAKE_BINARY_DIR}/generated/art/CordaArtData.cpp)
add_custom_command(OUTPUT ${_corda_art_cpp}
  COMMAND ${CMAKE_COMMAND} -DART_DIR=${CORDA_ART_DIR} -DOUT=${_corda_art_cpp}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${_corda_art_svgs} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the pictures of art/"
  VERBATIM)

file(GLOB _corda_art_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/libs/ui/art/*.cpp)
add_library(corda_art STATIC ${_corda_art_sources} ${_corda_art_cpp})
target_include_directories(corda_art PUBLIC ${CMAKE_SOURCE_DIR}/libs/ui/art)
target_link_libraries(corda_art PUBLIC corda::wxgui)

# Splash picture and desktop icon.
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT_EXECUTABLE convert REQUIRED)
set(_splash_bmp ${CORDA_STAGE_DIR}/CordaImages/Splash/brenlow.bmp)
set(_splash_png ${CMAKE_BINARY_DIR}/generated/art/splash.png)
add_custom_command(OUTPUT ${_splash_bmp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORDA_STAGE_DIR}/CordaImages/Splash
  COMMAND ${RSVG_CONVERT_EXECUTABLE} -o ${_splash_png} ${CORDA_ART_DIR}/splash.svg
  COMMAND ${IMAGEMAGICK_CONVERT_EXECUTABLE} ${_splash_png} -background white -alpha remove
          -alpha off -type TrueColor BMP3:${_splash_bmp}
  DEPENDS ${CORDA_ART_DIR}/splash.svg
  COMMENT "Rendering the splash picture"
  VERBATIM)
set(_icon_dir ${CORDA_STAGE_DIR}/CordaImages/Icons)
add_custom_command(OUTPUT ${_icon_dir}/corda-zor.svg ${_icon_dir}/corda-zor.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_icon_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${CORDA_ART_DIR}/sample.svg ${_icon_dir}/corda-zor.svg
  COMMAND ${RSVG_CONVERT_EXECUTABLE} -w 256 -h 256 -o ${_icon_dir}/corda-zor.png ${CORDA_ART_DIR}/sample.svg
  DEPENDS ${CORDA_ART_DIR}/sample.svg
  COMMENT "Rendering the desktop icon"
  VERBATIM)
add_custom_target(corda_splash ALL DEPENDS ${_splash_bmp} ${_icon_dir}/corda-zor.svg ${_icon_dir}/corda-zor.png)

add_executable(corda_art_sheet EXCLUDE_FROM_ALL ${CORDA_ART_DIR}/tools/ArtSheet.cpp)
target_link_libraries(corda_art_sheet PRIVATE corda_art)

# The provider's test joins the GUI tests once the test support exists, which
# the top-level list creates after including this file.
function(_corda_art_add_tests)
  if(CORDA_BUILD_TESTS AND TARGET corda_gui_test_main)
    add_executable(art_CordaArtTest ${CMAKE_SOURCE_DIR}/libs/ui/art/tests/CordaArtTest.cpp)
    target_link_libraries(art_CordaArtTest PRIVATE corda_art corda_test_support corda_gui_test_main)
    add_dependencies(art_CordaArtTest corda_splash)
    gtest_discover_tests(art_CordaArtTest WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _corda_art_add_tests)

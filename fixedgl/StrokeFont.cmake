# Makes the stroke font's glyph table (StrokeGlyphs.inc) at build time from the monospaced
# Roman stroke font of freeglut's Debian source package (MIT/X licence): the sources are
# fetched by dist/fetch-sources, read only as data, and nothing of them is committed.
#
#   cmake -DFETCH=<fetch-sources> -DSTATE=<folder> -DOUTPUT=<file> -P StrokeFont.cmake
set(release 3.4.0)

execute_process(COMMAND ${FETCH} ${STATE} freeglut=${release}
  OUTPUT_VARIABLE fetched RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The stroke font needs freeglut ${release}'s sources, which could not be fetched")
endif()
if(NOT fetched MATCHES "freeglut ([^ \n]+) ([^\n]+)")
  message(FATAL_ERROR "dist/fetch-sources named no folder for freeglut: ${fetched}")
endif()
set(version ${CMAKE_MATCH_1})
set(font ${CMAKE_MATCH_2}/src/fg_stroke_mono_roman.c)
if(NOT EXISTS ${font})
  message(FATAL_ERROR "freeglut ${version} has no ${font}")
endif()

# The file is one block after another: each strip's vertices, a character's list of strips,
# then the character with its advance. Read line by line.
file(READ ${font} text)
string(REPLACE ";" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(vertices "")
set(strips "")
set(glyphs "")
set(vertexCount 0)
set(stripCount 0)
set(glyphCount 0)
set(block "")
set(stripNames "")
foreach(line IN LISTS lines)
  if(line MATCHES "SFG_StrokeVertex StrokeMonoRoman_(ch[0-9]+st[0-9]+)\\[\\]")
    set(block ${CMAKE_MATCH_1})
    set(points_${block} "")
    set(count_${block} 0)
  elseif(line MATCHES "^ *\\{(-?[0-9.]+)f?, *(-?[0-9.]+)f?\\},?$")
    set(x ${CMAKE_MATCH_1})
    set(y ${CMAKE_MATCH_2})
    foreach(coordinate x y)
      if(NOT ${coordinate} MATCHES "\\.")
        string(APPEND ${coordinate} ".0")
      endif()
    endforeach()
    string(APPEND points_${block} "${x}f, ${y}f, ")
    math(EXPR count_${block} "${count_${block}} + 1")
  elseif(line MATCHES "SFG_StrokeStrip StrokeMonoRoman_ch[0-9]+st\\[\\]")
    set(stripNames "")
  elseif(line MATCHES "^ *\\{[0-9]+, *StrokeMonoRoman_(ch[0-9]+st[0-9]+)\\},?$")
    list(APPEND stripNames ${CMAKE_MATCH_1})
  elseif(line MATCHES "SFG_StrokeChar StrokeMonoRoman_ch([0-9]+) = \\{([0-9.]+)f?,([0-9]+),")
    set(code ${CMAKE_MATCH_1})
    set(advance ${CMAKE_MATCH_2})
    set(listed ${CMAKE_MATCH_3})
    if(NOT advance MATCHES "\\.")
      string(APPEND advance ".0")
    endif()
    list(LENGTH stripNames given)
    if(NOT given EQUAL listed)
      message(FATAL_ERROR "glyph ${code} lists ${given} of its ${listed} strips")
    endif()
    string(APPEND glyphs "    {${code}, ${advance}f, ${stripCount}, ${given}},\n")
    foreach(name IN LISTS stripNames)
      string(APPEND strips "    {${vertexCount}, ${count_${name}}},\n")
      string(APPEND vertices "    ${points_${name}}\n")
      math(EXPR vertexCount "${vertexCount} + ${count_${name}}")
      math(EXPR stripCount "${stripCount} + 1")
    endforeach()
    set(stripNames "")
    math(EXPR glyphCount "${glyphCount} + 1")
  endif()
endforeach()
if(glyphCount LESS 95)
  message(FATAL_ERROR "only ${glyphCount} glyphs read from ${font}")
endif()

file(WRITE ${OUTPUT}.new "// Made at build time from freeglut ${version}'s monospaced Roman stroke font.
constexpr float strokeVertices[] = {
${vertices}};
constexpr StrokeStrip strokeStrips[] = {
${strips}};
constexpr StrokeGlyph strokeGlyphs[] = {
${glyphs}};
")
file(RENAME ${OUTPUT}.new ${OUTPUT})

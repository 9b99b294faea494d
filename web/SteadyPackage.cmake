# Copies the linked rubblerun.js with the preloaded data's package named by its contents: the
# packager names it by a fresh random number on every link, which would make every build
# different. The name only tells the page's cache apart from another package's.
#
#   cmake -DINPUT=<linked rubblerun.js> -DDATA=<rubblerun.data> -DOUTPUT=<file> -P SteadyPackage.cmake
file(READ ${INPUT} script)
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" uuid ${digest})
string(REGEX REPLACE "\"package_uuid\": *\"[0-9a-f-]+\"" "\"package_uuid\": \"${uuid}\"" steady "${script}")
if(steady STREQUAL script)
  message(FATAL_ERROR "${INPUT} names no data package to name steadily")
endif()
file(WRITE ${OUTPUT} "${steady}")

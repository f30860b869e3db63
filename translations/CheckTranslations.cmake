# Checks that a .ts file translates every text of the sources: lupdate brings a copy of it up
# to date with the sources, and no message of the copy may then be unfinished (a text that is
# new, changed or never translated) or empty.
#   cmake -DLUPDATE=lupdate -DTS_FILE=kvirta_en.ts -DSOURCES="dir;dir" -DWORK_DIR=dir -P ...
get_filename_component(name ${TS_FILE} NAME)
set(copy ${WORK_DIR}/${name})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY_FILE ${TS_FILE} ${copy})
execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete ${SOURCES} -ts ${copy}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
endif()

file(READ ${copy} ts)
# One message per list item: the text between <message> and </message>. A square bracket would
# hold the list's items together up to its partner, so both stand in as marks until printed.
string(REPLACE "[" "@kvirta-open-bracket@" ts "${ts}")
string(REPLACE "]" "@kvirta-close-bracket@" ts "${ts}")
string(REPLACE ";" "\\;" ts "${ts}")
string(REPLACE "<message" ";<message" messages "${ts}")
set(faults "")
foreach(message IN LISTS messages)
  if(NOT message MATCHES "^<message")
    continue()
  endif()
  string(REGEX MATCH "<source>([^<]*)</source>" _ "${message}")
  set(source "${CMAKE_MATCH_1}")
  string(REPLACE "@kvirta-open-bracket@" "[" source "${source}")
  string(REPLACE "@kvirta-close-bracket@" "]" source "${source}")
  if(message MATCHES "<translation type=\"unfinished\"" OR message MATCHES "<translation></translation>"
     OR message MATCHES "<translation/>")
    string(APPEND faults "  ${source}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${name} has no finished translation of these texts of the sources "
    "(run `cmake --build build --target kvirta_update_translations` and translate them):\n"
    "${faults}")
endif()
message(STATUS "${name}: every text of the sources is translated")

# Writes a data file of exactly SIZE bytes whose content depends only on TITLE and SIZE:
# lines of text, each with a running number and a hash of it, so that the file compresses
# like ordinary data rather than like a run of one byte.
#   cmake -DOUT=path -DSIZE=bytes -DTITLE=text -P make_data_file.cmake
foreach(var OUT SIZE TITLE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_data_file.cmake needs -D${var}=...")
  endif()
endforeach()

file(WRITE "${OUT}" "")
set(chunk "")
set(written 0)
set(line_number 0)
while(written LESS SIZE)
  math(EXPR line_number "${line_number} + 1")
  string(SHA1 hash "${TITLE} ${line_number}")
  set(line "${TITLE}, record ${line_number}: ${hash}\r\n")
  string(LENGTH "${line}" line_length)
  math(EXPR room "${SIZE} - ${written}")
  if(line_length GREATER room)
    string(SUBSTRING "${line}" 0 ${room} line)
    set(line_length ${room})
  endif()
  string(APPEND chunk "${line}")
  math(EXPR written "${written} + ${line_length}")
  # Flush now and then: appending to one long string costs more with every line.
  math(EXPR flush "${line_number} % 256")
  if(flush EQUAL 0)
    file(APPEND "${OUT}" "${chunk}")
    set(chunk "")
  endif()
endwhile()
file(APPEND "${OUT}" "${chunk}")

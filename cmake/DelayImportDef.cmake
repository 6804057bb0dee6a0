# Writes the module-definition file of a DLL's functions from the toolchain's import library
# of that DLL, for dlltool --output-delaylib: every function the import library offers (its
# code thunks, "T" in nm's listing) by the name the linker looks for, without the C prefix
# "_" of the 32-bit names ("MessageBoxA@16"; dlltool -k drops the "@16" from the name it
# imports). Data exports cannot be delay-loaded and are left out.
#
#   cmake -DNM=... -DLIBRARY=libuser32.a -DPREFIX=_ -DOUTPUT=user32.def -P DelayImportDef.cmake
execute_process(COMMAND ${NM} --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ T ${PREFIX}[^\n]+" thunks "${listing}")
set(names)
foreach(thunk ${thunks})
  string(REGEX REPLACE "^[0-9a-fA-F]+ T ${PREFIX}" "" name "${thunk}")
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "${LIBRARY} offers no function")
endif()
list(JOIN names "\n" lines)
file(WRITE ${OUTPUT} "EXPORTS\n${lines}\n")

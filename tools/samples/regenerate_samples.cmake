# cmake -DCLI=<zorvel-cli> -DSAMPLES=<samples folder> -DLIST=<samples.txt> -P regenerate_samples.cmake
# Replaces every dump in SAMPLES by what LIST names.
file(GLOB old_dumps ${SAMPLES}/*.rpk ${SAMPLES}/*.sai ${SAMPLES}/*.pkd)
if(old_dumps)
  file(REMOVE ${old_dumps})
endif()
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  separate_arguments(fields UNIX_COMMAND "${line}")
  list(GET fields 0 model)
  list(GET fields 1 kind)
  list(GET fields 2 seed)
  execute_process(
    COMMAND ${CLI} simulate --model ${model} --kind ${kind} --seed ${seed} --out-dir ${SAMPLES}
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE written
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "zorvel-cli simulate failed for \"${line}\"")
  endif()
  message(STATUS "${written}")
endforeach()

# SPDX-License-Identifier: GPL-3.0-or-later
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
  list(LENGTH fields field_count)
  set(out_dir ${SAMPLES})
  if(field_count EQUAL 5)
    # The earlier reading goes to a folder of its own; its line makes the sample.
    set(out_dir ${SAMPLES}/.earlier)
    file(MAKE_DIRECTORY ${out_dir})
  endif()
  execute_process(
    COMMAND ${CLI} simulate --model ${model} --kind ${kind} --seed ${seed} --out-dir ${out_dir}
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE written
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "zorvel-cli simulate failed for \"${line}\"")
  endif()
  if(field_count EQUAL 5)
    list(GET fields 4 days)
    execute_process(
      COMMAND ${CLI} simulate --after ${written} --days ${days} --seed ${seed} --out-dir ${SAMPLES}
      RESULT_VARIABLE failed
      OUTPUT_VARIABLE written
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REMOVE_RECURSE ${out_dir})
    if(failed)
      message(FATAL_ERROR "zorvel-cli simulate --after failed for \"${line}\"")
    endif()
  endif()
  message(STATUS "${written}")
endforeach()

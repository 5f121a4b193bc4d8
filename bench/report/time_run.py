"""Runs a command once and prints its elapsed and processor seconds and its
peak resident set in kilobytes, as "%e %U %S %M" of /usr/bin/time does, to
the microsecond instead of the hundredth of a second.

  python3 time_run.py OUT.txt COMMAND [ARG ...]
"""
import os
import subprocess
import sys
import time


def main(out_path, command):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, stdout=null)
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    with open(out_path, "w") as out:
        out.write(f"{elapsed:.6f} {usage.ru_utime:.6f} {usage.ru_stime:.6f} {usage.ru_maxrss}\n")
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))

#pragma once
// The version the window shows in its caption and splash. On Windows it is
// read from the running program file's version resource, as the system's
// file properties show it, so a file stamped anew by a release tool shows
// what it says; elsewhere, and for a program without the resource, it is the
// version the build was made from.
namespace zorvel {

struct ProgramVersion {
  int major = 0;
  int minor = 0;
};

ProgramVersion RunningProgramVersion();

}  // namespace zorvel

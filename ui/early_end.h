// The end of the program before its time: no graphics mode, a broken
// configuration, too little memory. Thrown after the message was printed;
// whoever started the program catches it once the stack has unwound and
// ends with the code, the backend still closing on its way out.
#pragma once

namespace spw {

struct EarlyEnd {
  int exitCode = 1;
};

}  // namespace spw

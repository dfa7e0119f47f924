// Checks a patch file or a saved state before zelvane-render hands it to
// the plug-in, so that a file the plug-in would take only in part, or not
// at all, is refused with a reason instead of rendering another sound:
// the library header of a patch file, then the whole patch body read into
// a private instrument of this program's own, then nothing left over.
// Thread: the main thread, while no other thread prints; the check mutes
// message boxes and the standard error while the body is read.
#pragma once

#include <cstddef>
#include <string>

namespace zhost {

// A patch and a saved state are at most the plug-in's state buffer.
inline constexpr std::size_t kMaxPatchBytes = 2000000;

enum class PatchFileKind {
  kPatchFile,   // a library file: header, then the patch body
  kSavedState,  // the state chunk: the body alone (a patch file is taken too)
};

// Empty when the bytes load fully; otherwise what is wrong with them, such
// as "not a patch file" or "truncated at byte 1234".
std::string FindPatchProblem(const std::string& bytes, PatchFileKind kind);

}  // namespace zhost

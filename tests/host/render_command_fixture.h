// Runs the zelvane-render program as a user does, as a child process with
// its output captured, directly or through the shell (for ulimit and pipes).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midi_file.h"
#include "support/temp_dir.h"
#include "third_party.h"

extern char** environ;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ThirdPartyLibrary() == nullptr) {
      GTEST_SKIP() << kThirdPartyPlugin << " is missing; install the amsynth package";
    }
  }

  // Starts zelvane-render with the arguments, output going to files of the
  // fixture's folder.
  pid_t Start(std::vector<std::string> args) { return Spawn(ZELVANE_RENDER_PATH, std::move(args)); }
  // Starts a shell script; "$R" in it is the program.
  pid_t StartShell(const std::string& script) {
    return Spawn("/bin/sh", {"-c", "R='" ZELVANE_RENDER_PATH "'; " + script});
  }
  Outcome Wait(pid_t pid) {
    Outcome outcome;
    if (pid <= 0) return outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = Slurp(dir.File("stdout.txt"));
    outcome.err = Slurp(dir.File("stderr.txt"));
    return outcome;
  }
  Outcome Run(std::vector<std::string> args) { return Wait(Start(std::move(args))); }
  Outcome RunShell(const std::string& script) { return Wait(StartShell(script)); }

  std::string WriteMidi(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir.File(name);
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  // One note of `seconds` at the file's own tempo of 60 BPM (480 ticks a second).
  std::string Note(const std::string& name, std::uint32_t seconds) {
    zhost::MidiFileWriter writer(480);
    const int track = writer.AddTrack();
    writer.Tempo(track, 0, 60.0);
    writer.Note(track, 0, 480 * seconds, 0, 69, 100);
    return WriteMidi(name, writer.Bytes());
  }
  std::string OneSecondNote() { return Note("note.mid", 1); }

  // Files in the fixture's folder other than the captured output.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;

 private:
  pid_t Spawn(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program unloads the plug-in before exit, so in sanitizer builds the
    // plug-in's own leaks could not be told apart from ours: leak checking is
    // left to the in-process tests.
    std::vector<std::string> environment;
    std::string asanOptions = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
        asanOptions = entry + ":detect_leaks=0";
      } else {
        environment.push_back(entry);
      }
    }
    environment.push_back(asanOptions);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot run " << argv[0];
      return -1;
    }
    return pid;
  }
};

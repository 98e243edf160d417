#pragma once
// A host program runner for tests: records what the emulated DOS asks the host to run, and
// knows a fixed set of host programs instead of the real PATH.

#include <set>
#include <string>
#include <vector>

#include "platform/host/process_runner.h"

class FakeRunner : public host::ProgramRunner {
  public:
    FakeRunner() { host::install_program_runner(this); }
    ~FakeRunner() override { host::install_program_runner(nullptr); }
    FakeRunner(const FakeRunner&) = delete;
    FakeRunner& operator=(const FakeRunner&) = delete;

    // Host programs found on the fake PATH, as /host/bin/NAME.
    std::set<std::string> programs = {"ls", "echo"};
    std::vector<std::vector<std::string>> runs;
    int exit_status = 0;  // -1: the program cannot be started
    host::DiskSpace space = {10'000'000, 4'000'000, true};

    std::string find(const std::string& name) override {
        return programs.count(name) ? "/host/bin/" + name : std::string();
    }
    int run(const std::vector<std::string>& argv) override {
        runs.push_back(argv);
        return exit_status;
    }
    std::string shell() override { return "/host/bin/sh"; }
    host::DiskSpace disk_space(const std::string&) override { return space; }
};

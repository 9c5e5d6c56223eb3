#pragma once
// Runs `meadow-clinic` as a child process with pipes on its standard input and output, so a test
// can speak the line protocol one command at a time. Standard error goes to a file (the log can be
// long and must not block the child).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace hosttest {

class Child {
  public:
    Child(const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
        // A child that is gone must fail the test, not kill it.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = fdopen(in[1], "w");
        output_ = fdopen(out[0], "r");
    }

    ~Child() {
        closeInput();
        if (output_)
            fclose(output_);
        if (pid_ > 0 && !reaped_)
            wait();
    }

    bool started() const { return pid_ > 0; }

    void send(const std::string& line) {
        if (!input_)
            return;
        const std::string bytes = line + "\n";  // NULs too
        std::fwrite(bytes.data(), 1, bytes.size(), input_);
        std::fflush(input_);
    }

    // One line without its newline; nullopt at the end of the child's output.
    std::optional<std::string> readLine() {
        if (!output_)
            return std::nullopt;
        std::string line;
        for (int c; (c = std::fgetc(output_)) != EOF;) {
            if (c == '\n')
                return line;
            line.push_back(char(c));
        }
        if (line.empty())
            return std::nullopt;
        return line;
    }

    void closeInput() {
        if (input_)
            fclose(input_);
        input_ = nullptr;
    }

    // The exit status, or -1 when the child did not exit normally.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
};

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace hosttest

/*
 * Turns a request into a command line for a desktop tool, runs it, and turns the printed path back
 * into engine form. ShowFileDialog builds a Dialog, whose constructor prepares the UTF-8 start
 * path and title. Run then takes a scripted answer or calls run_tool, and passes either through
 * Check, which may start a second tool to ask about overwriting. One close_requested flag travels
 * through these calls and is posted once, after the last tool has ended.
 */
#include "platform/dialog/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/known_folders.h"
#include "platform/files/os_path.h"
#include "platform/system/backend.h"
#include "platform/system/trace.h"
#include "platform/text/cp932_convert.h"

extern char** environ;

namespace platform {
namespace {

// Text that does not convert becomes empty, so a bad title or name does not stop the dialog.
std::string to_utf8(const std::string& cp932) {
    std::string utf8;
    return cp932_to_utf8(cp932, utf8) ? utf8 : std::string();
}

bool on_path(const char* tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty PATH entry, as in "/bin::/usr/bin", means the current folder.
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + tool;
        struct stat info {};
        // Folders can carry the execute bit too, hence the test for a regular file.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

// Closes its descriptor on each way out of run_tool. A value of -1 means there is nothing left to
// close.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Runs the tool and waits for it: its exit status (-1 when it could not run) and the first line
// it printed. While it runs, the window is kept repainted and a close request is remembered.
int run_tool(const std::vector<std::string>& args, std::string& first_line, bool& close_requested) {
    int fds[2];
    // Close-on-exec keeps the child from inheriting the pipe's own descriptors. The copy that dup2
    // places on standard output does not carry the flag and stays open in the tool.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    Descriptor read_end{fds[0]}, write_end{fds[1]};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write_end.fd, STDOUT_FILENO);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn
    // returns.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read below would never see end of file.
    // Resetting the field to -1 stops the destructor from closing the number a second time.
    close(write_end.fd);
    write_end.fd = -1;
    if (spawned != 0) return -1;

    std::string output;
    for (;;) {
        pollfd fd{read_end.fd, POLLIN, 0};
        // The 50 ms limit lets the window be pumped about twenty times a second while the tool is
        // silent.
        int ready = poll(&fd, 1, 50);
        dialog_runner().ModalPump(close_requested);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t n = read(read_end.fd, buffer, sizeof buffer);
        if (n > 0) {
            // Past 64 KiB the output is still read but dropped, because a tool facing a full pipe
            // would block and never exit.
            if (output.size() < 65536) output.append(buffer, size_t(n));
            continue;
        }
        if (n == 0 || errno != EINTR) break;
    }
    int status = 0;
    // Collects the child so that no zombie remains; a signal during the wait just repeats it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    first_line = output.substr(0, output.find('\n'));
    // A tool killed by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "*.sav;*.txt" as the tools write a pattern list.
std::string space_separated(std::string pattern) {
    for (char& c : pattern)
        if (c == ';') c = ' ';
    return pattern;
}

// `regular` is written only when the path exists, so callers set it beforehand.
bool exists(const std::string& path, bool& regular) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    regular = S_ISREG(info.st_mode);
    return true;
}

bool folder_exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a.sav" gives "/", "/x/a.sav" gives "/x", and a bare name gives ".".
std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// Holds one dialog from request to answer. It keeps a reference to the request, which must outlive
// it.
class Dialog {
public:
    explicit Dialog(const FileDialogRequest& request) : request_(request) {
        std::string folder;
        if (!request.initial_folder.empty())
            folder = os_path(request.initial_folder, true).value_or("");
        if (folder.empty()) folder = current_folder();
        // The tool gets an absolute path, so a relative folder is put under the current one.
        if (folder[0] != '/') folder = current_folder() + "/" + folder;
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        start_ = folder + "/" + to_utf8(request.initial_name);
        title_ = to_utf8(request.title);
    }

    const std::string& failure() const { return failure_; }

    std::optional<std::string> Run() {
        std::string chosen;
        // A negative result means no scripted answer, so a real tool runs; 1 supplies a path in
        // `chosen`, and other values from 0 up count as a cancel.
        int scripted = dialog_runner().DialogAnswer(chosen);
        bool close_requested = false;
        std::optional<std::string> result;
        if (scripted >= 0) {
            if (scripted == 1) result = Check(chosen, false, close_requested);
        } else if (!zenity_ && !kdialog_) {
            failure_ = "no file dialog available";
        } else {
            std::string line;
            // A non-zero exit status or an empty first line is taken as a cancel.
            if (run_tool(Arguments(), line, close_requested) == 0 && !line.empty())
                result = Check(line, true, close_requested);
        }
        // Posted only now, so a close request made during the overwrite question is included.
        if (close_requested) post_close_request();
        Trace(result);
        return result;
    }

private:
    std::vector<std::string> Arguments() const {
        std::vector<std::string> args;
        if (zenity_) {
            args = {"zenity", "--file-selection"};
            if (request_.save) {
                args.push_back("--save");
                args.push_back("--confirm-overwrite");
            }
            args.push_back("--title=" + title_);
            args.push_back("--filename=" + start_);
            // One argument per filter, such as "--file-filter=Saves | *.sav *.bak".
            for (const auto& [description, pattern] : request_.filters)
                args.push_back("--file-filter=" + to_utf8(description) + " | " +
                               space_separated(to_utf8(pattern)));
            return args;
        }
        // The order matters to kdialog: the start path follows the mode, and the filter comes
        // right after the path.
        args = {"kdialog", request_.save ? "--getsavefilename" : "--getopenfilename", start_};
        std::string filter;
        for (const auto& [description, pattern] : request_.filters) {
            if (!filter.empty()) filter += "\n";
            // The pattern comes first here, the reverse of zenity, and newlines separate the
            // filters: "*.sav *.bak|Saves".
            filter += space_separated(to_utf8(pattern)) + "|" + to_utf8(description);
        }
        if (!filter.empty()) args.push_back(filter);
        args.push_back("--title=" + title_);
        return args;
    }

    bool Ask(const std::string& name, bool& close_requested) const {
        std::string text =
            name + reinterpret_cast<const char*>(u8" は既に存在します。上書きしますか?");
        std::vector<std::string> args;
        if (zenity_)
            args = {"zenity", "--question", "--title=" + title_, "--text=" + text};
        else
            args = {"kdialog", "--warningyesno", text, "--title=" + title_};
        // The question prints nothing: the exit status is the answer.
        std::string ignored;
        return run_tool(args, ignored, close_requested) == 0;
    }

    // The answer as the flags want it: an Open names an existing file, a Save a name in an
    // existing folder; a name without an extension gets the default one.
    std::optional<std::string> Check(std::string path, bool can_ask, bool& close_requested) {
        if (path.empty()) return std::nullopt;
        if (path[0] != '/') path = current_folder() + "/" + path;
        bool extended = false;
        std::string name = base_name(path);
        // A dot anywhere in the name counts as an extension: "slot1" becomes "slot1.sav", but
        // "v1.2" stays as it is.
        if (!request_.default_extension.empty() && name.find('.') == std::string::npos) {
            path += "." + request_.default_extension;
            extended = true;
        }
        bool regular = false;
        bool present = exists(path, regular);
        if (!request_.save) {
            if (!present || !regular) return std::nullopt;
        } else {
            if (!folder_exists(parent_of(path))) return std::nullopt;
            // The tool saw the name as typed. If "slot1" has just become "slot1.sav" and that file
            // exists, the user has not been asked about it yet. A scripted answer skips the
            // question, since can_ask is false.
            if (present && extended && can_ask && (request_.flags & OFN_OVERWRITEPROMPT) &&
                !Ask(base_name(path), close_requested))
                return std::nullopt;
        }
        std::optional<std::string> engine = engine_form(path);
        if (!engine) failure_ = "the chosen name has no CP932 form";
        return engine;
    }

    void Trace(const std::optional<std::string>& result) const {
        // Leaves early so that the strings below are built only when tracing is on.
        if (!trace_enabled()) return;
        std::string filter;
        for (const auto& [description, pattern] : request_.filters) {
            if (!filter.empty()) filter += "|";
            filter += description + "|" + pattern;
        }
        // start_ is UTF-8, while the other texts in the trace line are in engine form, so it is
        // converted back.
        std::string initial = engine_form(start_).value_or("");
        std::string answer = result ? "\"" + *result + "\"" : "cancel";
        trace("dialog %s title=\"%s\" initial=\"%s\" filter=\"%s\" ext=%s -> %s",
              request_.save ? "save" : "open", request_.title.c_str(), initial.c_str(),
              filter.c_str(), request_.default_extension.c_str(), answer.c_str());
    }

    const FileDialogRequest& request_;
    std::string start_;
    std::string title_;
    std::string failure_;
    // These initialisers run before the constructor body and in declaration order; kdialog_ reads
    // zenity_, so it must stay second.
    bool zenity_ = on_path("zenity");
    bool kdialog_ = !zenity_ && on_path("kdialog");
};

}  // namespace

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request, std::string* failure) {
    Dialog dialog(request);
    std::optional<std::string> chosen = dialog.Run();
    // Written on success too, which clears an older message in the caller's string.
    if (failure) *failure = dialog.failure();
    return chosen;
}

}  // namespace platform

#pragma once
// Starts companion programs of the point of sale (a dispenser program, a viewer), tells whether a
// program is running and brings a running program's window to the front.
//
// Programs are started directly with their parameters as separate arguments, never through a
// shell: no parameter text can run another command. Paths may be stored paths (drive letters,
// backslashes); they are mapped to host paths before use.
//
// Process handles are the child's process id. A child started without waiting stays a zombie until
// `Wait` reaps it, so its id cannot be handed to another process while the caller holds the handle;
// the caller owns the handle and must `Wait` on it once.
//
// No exception leaves the class: failures are return values and, for the start operations, a call
// of `OnExecError`.
#include <cstdint>
#include <string>

#include "host/process_lexer.h"

class CProcessMgr {
  public:
    using ProcessHandle = uint32_t;  // the child's process id

    CProcessMgr() = default;
    virtual ~CProcessMgr() = default;
    CProcessMgr(const CProcessMgr&) = delete;
    CProcessMgr& operator=(const CProcessMgr&) = delete;

    // Starts `file` with `params` (split into arguments by the command lexer) in `directory` (the
    // caller's own when empty). A shortcut (symbolic link, .desktop file) is replaced by its
    // target. A bare program name is looked up in PATH when no directory is given; otherwise a
    // relative name is taken inside `directory`.
    // With `wait` non-zero: blocks and returns the exit code (128 + signal number for a child
    // killed by a signal, 0xFFFFFFFF when it cannot be read). Otherwise returns the process
    // handle and stores the process id through `process_id` when given. 0 on failure, after
    // `OnExecError(error, name)`.
    uint32_t Execute(const std::string& file, const std::string& params, const std::string& directory,
                     int wait, uint32_t* process_id = nullptr);

    // Same for a command "[cd <directory> ;] <program> <parameter>...". A malformed command gives
    // 0 after `OnExecError(EINVAL, command)`.
    uint32_t Execute(const std::string& command, int wait, uint32_t* process_id = nullptr);

    // Splits a command into program, parameter text and directory (null outputs are skipped;
    // outputs are written on success only). 1 on success, 0 when the command is malformed or names
    // no program. Parameter words that need quotes to stay one argument (blanks, ";", empty) keep
    // them in the parameter text.
    int ParseCommand(const std::string& command, std::string* file, std::string* params,
                     std::string* directory);

    // The lexer behind ParseCommand: SetCommandText starts a text, each LexCommand call reads the
    // next token and its word (a quoted word without its quotes).
    void SetCommandText(const std::string& command);
    LEXER LexCommand(std::string* word);

    // 1 when `file` (after shortcut resolution) is an executable, found directly or in PATH, or a
    // document whose type has a default program (asked of xdg-mime when it is installed). With
    // `report` set, a failure goes to OnExecError.
    int FindExecutableA(const std::string& file, int report);

    // 1 when `shortcut` is a symbolic link or a .desktop file with an Exec= program, with `target`
    // set to the link's target (made absolute against the link's directory) or that program.
    // %NAME% references in the target are replaced from the environment. 0 otherwise.
    static int GetLinkInfo(const std::string& shortcut, std::string* target);

    // 0 when both names denote the same existing file, non-zero otherwise.
    static int CompareFilenames(const std::string& first, const std::string& second);

    // The id of a running process whose executable's file name is that of `program` (after
    // shortcut resolution; compared with case), else 0.
    static uint32_t IsProgramRunning(const std::string& program);

    // `handle` while the child runs, 0 once it has ended (it stays waitable), -1 when it is not a
    // child of this process or was already waited for.
    static int32_t IsProgramRunning(ProcessHandle handle);

    // 1 when a top-level, titled, shown or minimised window of the process was raised and given
    // the focus on the X display, 0 otherwise (no display, libX11 missing, no such window).
    static int SwitchProcessIntoForeground(const std::string& program);
    static int SwitchProcessIntoForeground(uint32_t process_id);

    // Waits without time limit and reaps the child: its exit code as Execute returns it.
    static uint32_t Wait(ProcessHandle handle);

    // 1 and the system's text for `error` (an errno value) when it has one, else 0.
    static int GetErrorText(uint32_t error, std::string* text);

    // 1 when the process list can be read (/proc is mounted); found out once.
    static int InitToolhelp32();

    // Called when a start fails. The default posts a notice "name\r\n<error text>" ("Unknown
    // error." when the system has no text). Programs without a user interface override it.
    virtual void OnExecError(uint32_t error, const std::string& name);

  private:
    CommandLexer lexer_;  // separators " \t", the command being lexed and the position in it
};

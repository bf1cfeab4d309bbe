#pragma once
// Where things lie on a workstation: the default data root, the local directory (home of
// DATACTL and of the local table level), the dispenser directory, the configuration directory
// and the folder of dispenser messages. Directory texts end with a backslash, as stored data
// expects; they are mapped to host paths only when a file is touched.
#include <string>

class Wdbase;

// The default data root "c:\gdata\". Always 1.
int Zo_DataDir(std::string& dir);

// $LOCALDIR (trailing white space removed, backslash added), else "c:\local\"; the directory
// is created (one level) when missing. Always 1.
int Zo_LocalPath(std::string& path);

// The local directory Zo_LocalPath names, without creating it: for code that only reads there,
// so that looking changes nothing on disk.
std::string LocalDirectory();

// $DSP, else "" when DISPS.DBF and TANKS.DBF lie in the working directory, else the local
// directory. Always 1.
int Zo_LocalPathEx(std::string& path);

// Forward-slash configuration directory: $RTMCONFIGDIR, "/var/color/vedoredu/",
// $HOME/vedoredu or /var/vedoredu. 0 only when RTMCONFIGDIR names a directory that cannot be
// created.
int Zo_RtmLocalConfigurationDirectory(std::string& dir);

// Binds `db` (not opened) to the dispenser message table of `language` (null: "ENGLISH") in
// the "MSGSLAVE\" folder beside the program (`fromCurrentModule` is kept for callers; here the
// library and the program share one directory). 0 for a null `db`.
int Zo_SetSlaveMsgDbHandle(Wdbase* db, const std::string* language, bool fromCurrentModule);

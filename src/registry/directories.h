#pragma once
// Directory utilities on stored drive paths ("C:\A\B\").
#include <cstdint>
#include <string>

// Creates every level of the drive path `dir`; true when all exist afterwards. False for an
// empty text or a path that is not a drive path (an absolute host path counts as one).
bool Zo_MkDir(std::string dir);

// Deletes the directory tree `dir`, read-only files included. Symbolic links in it, and `dir`
// itself when it is one, are removed as links: pruning never reaches beyond the tree. Failures
// are silent.
void Zo_PruneDir(std::string dir);

// Adds to `fileCount` the files of `dir` matching `mask` ("" = "*.*") and to `dirCount` its
// subdirectories; with `recurse`, goes on below them, and with `maxDepth` > 0 enters only
// directories whose path has fewer than `maxDepth` components (the drive counts as one).
void Zo_ScanDir(int32_t& dirCount, int32_t& fileCount, std::string dir, std::string mask, bool recurse,
                int maxDepth);

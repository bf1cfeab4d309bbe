#pragma once
// Whether a directory may take a new data set: creating one writes a few files and selects the
// result, so a directory that already holds other things (or a data set) would have them mixed
// with, or its description replaced by, the new one.
#include <string>
#include <vector>

// What in the stored or host directory `dir` keeps a new data set out of it: the entries that
// are none of the files creating a data set writes (the colorant, settings and colour-key tables
// with their indexes, and the description file), each as "NAME" ("NAME\" for a directory), and
// "a data set (data id N)" when its settings hold a data id. Empty for a missing or empty
// directory, or one holding only what an unfinished creation wrote.
std::vector<std::string> NewDataSetObstacles(const std::string& dir);

#pragma once
// The three steps of the tree check (tree_check.h) on the data directory `dir` (normalised, with
// its trailing backslash).
#include <string>

#include "datasets/tree_report.h"

// Directories without a product or sub-product, products and sub-products without their
// directory. True when nothing was found.
bool CheckTreeDirectories(const std::string& dir, TreeReport& report);

// Creates the missing product and sub-product directories.
void CreateProductDirectories(const std::string& dir, TreeReport& report);

// Files of the level directories that do not belong to the data set. True when nothing was found.
bool CheckLevelFiles(const std::string& dir, TreeReport& report);

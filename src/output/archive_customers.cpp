/*
 * Holds the installed refresh in a file-level pointer; RefreshArchiveCustomers only calls through
 * it.
 */
#include "output/archive_customers.h"

namespace {
ArchiveCustomersRefresh g_refresh = nullptr;
}  // namespace

void SetArchiveCustomersRefresh(ArchiveCustomersRefresh refresh) { g_refresh = refresh; }

int RefreshArchiveCustomers() { return g_refresh != nullptr ? g_refresh() : 1; }

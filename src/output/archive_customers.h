#pragma once
// The archive's records carry copies of their customers' names and addresses. The customer
// register lies above this layer, so it hands in how those copies are refreshed from it; the
// archive check calls that once, when it gives the archive its customer index.
using ArchiveCustomersRefresh = int (*)();

// Installs the refresh (null removes it).
void SetArchiveCustomersRefresh(ArchiveCustomersRefresh refresh);
// Runs the installed refresh: its result, or 1 when none is installed.
int RefreshArchiveCustomers();

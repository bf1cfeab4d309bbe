#pragma once
// Keeps the version of a data set's description line ("FVERS.DAT") in step with the version its
// data-id text carries.
class CZotableEx;

// For the data set selected in `tables`: when its DATAID text starts with "3" and ABS_DATAID is
// stored, the description line gets the data id's version if it shows another one. False
// without a PARAM handle or when the line cannot be written; true otherwise (also when there
// is nothing to align).
bool AlignGDataVersions(CZotableEx& tables);

// The shared library's own translation unit: everything else comes whole from the
// static library of all its objects; the version script chooses what is exported.

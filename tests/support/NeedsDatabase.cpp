// Linked into the test programs that work against the database: the test main
// then makes a fresh database for the program.
extern "C" const int tandrel_test_needs_database = 1;

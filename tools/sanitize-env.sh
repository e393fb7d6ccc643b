# Sourced by test.sh before running the tests of the sanitizer tree
# (build/sanitize, configured with KARV_SANITIZE): every finding of
# AddressSanitizer, its leak check or UndefinedBehaviorSanitizer stops the
# test with its stack. The suppressions cover leaks of the window toolkit's
# own libraries only; a leak in the program's code is always reported.
# (No strict_string_checks: with it every string search of the toolkit
# measures its whole text, which makes starting the toolkit take seconds.)
# Sourced: the caller's CDPATH is left as it is, and kept out of this cd.
karv_sanitize_dir="$(CDPATH="" cd -- "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The sanitizers split their options at blanks and colons: the path is quoted
# so that a folder holding either still names the suppressions.
export LSAN_OPTIONS="suppressions='${karv_sanitize_dir}/lsan.supp':print_suppressions=0"
unset karv_sanitize_dir

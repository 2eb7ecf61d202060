// Sanitizer settings of the core suites, which run an embedded JVM. Read by the sanitizer
// runtimes at start-up; without a sanitizer build these functions are never called.

extern "C" {

// The JVM handles SEGV itself (implicit null checks, safepoints); ASan must leave it alone.
// The environment's ASAN_OPTIONS, when set, still wins.
const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=1";
}

// The JVM and the JDK's native libraries keep their allocations until the process ends (one
// JVM per process, never destroyed). Leaks anywhere else still fail.
const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libjava.so\n"
         "leak:libzip.so\n"
         "leak:libz.so\n";
}

}  // extern "C"

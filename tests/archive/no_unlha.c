/* no_unlha.c - a shared library without the Unlha entry point, so that the
   bridge's "loaded, but no entry" failure can be shown with a real library. */
int tolvek_not_the_entry(void) { return 0; }

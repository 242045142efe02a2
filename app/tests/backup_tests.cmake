# Tests of local backups, the trace log, the pending restore, the encrypted
# backup format and data packages.
set(QUORVANE_BACKUP_TESTS
)

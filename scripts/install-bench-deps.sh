#!/usr/bin/env bash
# Installs what `make bench` needs beyond the build: the two plain-text ledger
# engines the trial balance is compared with, and Python for the comparison.
# Kept apart from the build's list so `make test` never pulls them in.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" ledger hledger python3

#!/bin/sh
# Holds commit messages to the project's form: a subject of at most 72 characters that starts
# with the component it changes ("host: ", "sdk: ", ...), a blank line, then a body that says
# why.
#   check-commits.sh FILE   checks one message (the commit-msg hook calls it so)
#   check-commits.sh        checks every commit made since the form was agreed
# Install the hook with: git config core.hooksPath scripts/hooks
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
# The last commit before the form held; everything after it must keep it.
agreed=468a2e6fd786bf2275e42a211dbeed6f68f3adf3
# The last commit before subjects named their component; everything after it must name one.
named=b7328e824fd5410291ce31d55c7cb27cbd4d16a4
# The components a subject may name, spelt one way (docs/conventions.md says what each covers).
components='host|desktop|headless|sdk|abi|varnel|manual|samples|tests|bench|fuzz|docs|scripts|build|ci'

check_message() { # $1: the message text, $2: how to name it, $3: "named" if it must name one
    printf '%s\n' "$1" | awk -v name="$2" -v named="${3:-}" -v components="$components" '
        /^#/ { next }
        { line[++n] = $0 }
        END {
            while (n > 0 && line[n] ~ /^[ \t]*$/) n--
            if (n == 0 || line[1] ~ /^[ \t]*$/) { print name ": no subject"; exit 1 }
            if (length(line[1]) > 72) {
                print name ": subject longer than 72 characters: " line[1]; exit 1
            }
            if (named != "" && line[1] !~ ("^(" components "): [^ ]")) {
                print name ": the subject starts with its component and a colon (" \
                    components "): " line[1]
                exit 1
            }
            if (n < 3 || line[2] !~ /^[ \t]*$/) {
                print name ": needs a blank line after the subject, then a body that says why"
                exit 1
            }
        }'
}

if [ $# -gt 0 ]; then
    check_message "$(cat "$1")" "commit message" named
    exit
fi

cd "$here"
if ! git cat-file -e "$agreed^{commit}" 2>/dev/null; then
    echo "check-commits: the history before $agreed is not here (a shallow clone); not checked"
    exit 0
fi
failed=0
named_since=$(git rev-list "$named..HEAD" 2>/dev/null || true)
for commit in $(git rev-list "$agreed..HEAD"); do
    case " $(echo $named_since) " in *" $commit "*) must_name=named ;; *) must_name= ;; esac
    check_message "$(git log -1 --format=%B "$commit")" "$(git log -1 --format='%h' "$commit")" \
        $must_name || failed=1
done
exit $failed

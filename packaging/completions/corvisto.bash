# bash completion for corvisto: the command itself says what fits at the cursor (commands,
# options, mockup ids); where it says nothing, file names are offered.
_corvisto() {
    local IFS=$'\n'
    COMPREPLY=($(corvisto __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null))
}
complete -o default -o bashdefault -F _corvisto corvisto

; The BASIC line "10 SYS2061" that starts the machine code right after it, shared by
; every sample program. Include it first; the program starts at label `start`.
* = $0801
        !word basic_end, 10     ; link to the next line, line number
        !byte $9e               ; SYS
        !text "2061"
        !byte 0
basic_end:
        !word 0                 ; end of the program
; $080d = 2061

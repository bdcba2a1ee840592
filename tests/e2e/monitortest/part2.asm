; PART2: the second disk's program, loaded by LOADER to $c100: $c010 holds $a5 once it
; runs, $c011 counts on.
* = $c100
        lda #$a5
        sta $c010
-       inc $c011
        jmp -

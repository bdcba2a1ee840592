; LOADER: waits for fire on port 2, then loads PART2 from the disk in drive 8 to its own
; address and jumps to $c100, as a program asking for its second disk does. (By name: the
; drive takes "*" for the last file it loaded, which is this one, on the other disk.)
; $c030 holds $5a while it waits; a failed load counts in $c013 and waits again.
!source "basic_stub.asm"

SETLFS  = $ffba
SETNAM  = $ffbd
LOAD    = $ffd5

start:  lda #0
        sta $c010
        lda #$5a
        sta $c030
wait:   lda $dc00
        and #$10
        bne wait
        lda #1
        ldx #8
        ldy #1                  ; to the file's own address
        jsr SETLFS
        lda #name_end - name
        ldx #<name
        ldy #>name
        jsr SETNAM
        lda #0
        jsr LOAD
        bcs fail
        jmp $c100
fail:   inc $c013
        jmp wait

name:   !pet "part2"
name_end:

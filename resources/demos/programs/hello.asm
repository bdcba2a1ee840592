; HELLO: a greeting in the middle of the screen while the border runs through the colours.
!source "basic_stub.asm"

CHROUT  = $ffd2
border  = $d020
backgr  = $d021
raster  = $d012

start:
        lda #0
        sta backgr
        lda #147                ; clear the screen
        jsr CHROUT
        ldx #0
print:  lda message,x
        beq frames
        jsr CHROUT
        inx
        bne print

frames: ldy #8                  ; a new border colour every eight frames
wait:   lda raster
        cmp #$ff
        bne wait
settle: lda raster
        cmp #$ff
        beq settle
        dey
        bne wait
        inc border
        jmp frames

message:
        !byte 5                 ; white
        !fill 10, 17            ; ten lines down
        !fill 10, 29            ; ten columns right
        !pet "hello from quillmar!"
        !byte 13, 13
        !fill 8, 29
        !pet "this disk was made by acme"
        !byte 13
        !fill 12, 29
        !pet "and cc1541."
        !byte 0

; COLOURS: a screen the monitor test knows: red border, black background, the top text
; row solid yellow, the rest blank. $c020 holds $c5 once it is drawn.
!source "basic_stub.asm"

start:  lda #2                  ; red
        sta $d020
        lda #0                  ; black
        sta $d021
        ldx #0
fill:   lda #$20                ; blank the screen
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $06e8,x
        inx
        bne fill
        ldx #39
row:    lda #$a0                ; a reversed blank: a solid cell
        sta $0400,x
        lda #7                  ; yellow
        sta $d800,x
        dex
        bpl row
        lda #$c5
        sta $c020
-       jmp -

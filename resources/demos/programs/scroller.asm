; SCROLLER: a text scrolling smoothly from right to left across the middle line.
!source "basic_stub.asm"

CHROUT  = $ffd2
raster  = $d012
scrollx = $d016
row     = $0400 + 12 * 40
colour  = $d800 + 12 * 40

start:
        lda #147
        jsr CHROUT
        lda #6
        sta $d020
        sta $d021
        ldx #39
paint:  lda #1
        sta colour,x
        dex
        bpl paint
        lda #7
        sta fine

frame:  lda #250                ; once a frame: wait for line 250, then for its end
wait:   cmp raster
        bne wait
leave:  cmp raster
        beq leave
        dec fine
        bpl setfine
        lda #7
        sta fine
        ; move the line one character left and bring in the next one
        ldx #0
move:   lda row+1,x
        sta row,x
        inx
        cpx #39
        bne move
        ldy pos
        lda text,y
        bne put
        ldy #0
        sty pos
        lda text
put:    sta row+39
        inc pos
setfine:
        lda scrollx
        and #$f0                ; 38 columns hide the character coming in
        ora fine
        sta scrollx
        jmp frame

fine:   !byte 0
pos:    !byte 0
text:
        !scr "quillmar plays the programs of a playlist one after another ... "
        !scr "press run to start the list ... "
        !byte 0

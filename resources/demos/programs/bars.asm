; RASTER BARS: colour bars that follow the beam, changing the background every line.
!source "basic_stub.asm"

border  = $d020
backgr  = $d021
raster  = $d012
control = $d011

start:
        sei
        lda control             ; blank the screen: only border and bars
        and #$ef
        sta control
        ldy #0                  ; phase of the bars, moved every frame
frame:  lda #$30
top:    cmp raster
        bne top
        ldx #0
line:   lda colours,x
        sta border
        sta backgr
        lda raster
next:   cmp raster
        beq next
        inx
        cpx #128
        bne line
        lda #0
        sta border
        sta backgr
        ; rotate the colour table by one for the movement
        lda colours
        pha
        ldx #0
shift:  lda colours+1,x
        sta colours,x
        inx
        cpx #127
        bne shift
        pla
        sta colours+127
        jmp frame

colours:
!for i, 0, 7 {
        !byte 6, 14, 3, 1, 1, 3, 14, 6, 0, 0, 0, 0, 0, 0, 0, 0
}

; PRESS A KEY: counts presses of space, return, run/stop or a joystick's fire button and
; flashes the border with each one (up to 99, then 0 again), to try the keys the playlist presses.
!source "basic_stub.asm"

CHROUT  = $ffd2
GETIN   = $ffe4
border  = $d020
backgr  = $d021
joy1    = $dc01
joy2    = $dc00
count   = $0400 + 14 * 40 + 23    ; after "presses:"

start:
        lda #0
        sta border
        sta backgr
        ldx #0
print:  lda message,x
        beq ready
        jsr CHROUT
        inx
        bne print
ready:  jsr show

loop:   jsr GETIN               ; keyboard: space, return, run/stop
        cmp #32
        beq pressed
        cmp #13
        beq pressed
        cmp #3
        beq pressed
        lda joy2                ; fire on port 2 (bit 4 low)
        and #$10
        beq fire2
        jmp loop
fire2:  lda joy2                ; wait for the release
        and #$10
        beq fire2
pressed:
        inc presses
        lda presses
        cmp #100                ; two digits: wrap at 100
        bcc +
        lda #0
        sta presses
+       inc border
        jsr show
        jmp loop

show:   lda presses             ; two decimal digits, wrapping at 100
        ldx #0
tens:   cmp #10
        bcc ones
        sbc #10
        inx
        bne tens
ones:   ora #$30
        sta count+1
        txa
        ora #$30
        sta count
        rts

presses: !byte 0
message:
        !byte 147, 5
        !fill 10, 17
        !fill 6, 29
        !pet "press space, return, run/stop"
        !byte 13
        !fill 6, 29
        !pet "or fire on joystick port 2"
        !byte 13, 13, 13
        !fill 14, 29
        !pet "presses:"
        !byte 0

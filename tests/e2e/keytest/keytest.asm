; KEYTEST: counts what reaches the C64 from the host's keys, for the end-to-end test that
; plays against a real VICE. The counts sit at $c000 for the test to read through VICE's
; monitor, and are shown on the screen in hex for a person watching:
;   $c000 RUN/STOP (GETIN code 3)   $c001 RETURN (13)   $c002 SPACE (32)   $c003 other keys
;   $c004 CTRL presses              $c005 fire on port 2   $c006 fire on port 1
;   $c007 $5a once the program runs
; CTRL and the fire buttons count presses, not the time they are held. Port 1's fire line
; is the keyboard line SPACE is on, so SPACE counts as fire on port 1 too, as it does for
; a demo that reads $dc01.
!source "basic_stub.asm"

GETIN   = $ffe4
SHFLAG  = $028d                 ; bit 2: CTRL held
joy2    = $dc00
joy1    = $dc01
counts  = $c000
screen  = $0400 + 12 * 40 + 4

start:
        ldx #7
        lda #0
clear:  sta counts,x
        dex
        bpl clear
        sta last
        lda #$93                ; clear the screen
        jsr $ffd2
        lda #$5a
        sta counts + 7

loop:   jsr GETIN
        beq held
        ldx #3
        cmp #3
        bne +
        ldx #0
+       cmp #13
        bne +
        ldx #1
+       cmp #32
        bne +
        ldx #2
+       inc counts,x

held:   ; now: bit 0 CTRL, bit 1 fire 2, bit 2 fire 1 (the fire lines are low when pressed)
        lda SHFLAG
        and #4
        lsr
        lsr
        sta now
        lda joy2
        and #$10
        bne +
        lda now
        ora #2
        sta now
+       lda joy1
        and #$10
        bne +
        lda now
        ora #4
        sta now
+       lda last                ; newly held: now and not last
        eor #$ff
        and now
        lsr
        bcc +
        inc counts + 4
+       lsr
        bcc +
        inc counts + 5
+       lsr
        bcc +
        inc counts + 6
+       lda now
        sta last

        ldx #0                  ; show the seven counts
        ldy #0
show:   lda counts,x
        lsr
        lsr
        lsr
        lsr
        jsr digit
        lda counts,x
        and #15
        jsr digit
        iny
        inx
        cpx #7
        bne show
        jmp loop

digit:  cmp #10                 ; a screen code of 0-9, a-f
        bcc +
        sbc #9
        sta screen,y
        iny
        rts
+       adc #$30
        sta screen,y
        iny
        rts

now:    !byte 0
last:   !byte 0

// Statements: if, case, while, repeat, for, break, continue and exit.
var
  I, J, N: Integer;
  S: String;
  C: Char;

procedure Classify(N: Integer);
begin
  case N of
    0: WriteLn('zero');
    1, 2, 3: WriteLn('small');
    4..9: WriteLn('digit');
    -5..-1: WriteLn('negative');
  else
    WriteLn('large');
  end;
end;

function FirstMultiple(Of7: Integer): Integer;
var
  K: Integer;
begin
  Result := -1;
  for K := 1 to 100 do
    if K mod Of7 = 0 then
    begin
      Result := K;
      Exit;
    end;
end;

function Sign(X: Integer): Integer;
begin
  if X > 0 then
    Exit(1);
  if X < 0 then
    Exit(-1);
  Result := 0;
end;

begin
  Classify(0);          // expect: zero
  Classify(2);          // expect: small
  Classify(7);          // expect: digit
  Classify(-3);         // expect: negative
  Classify(42);         // expect: large
  for C := 'a' to 'c' do
    case C of
      'a': WriteLn('A');           // expect: A
      'b', 'c': WriteLn('B or C'); // expect: B or C
                                   // expect: B or C
    end;
  case 3 * 4 of
    12: WriteLn('folded');         // expect: folded
  end;
  if 1 > 2 then WriteLn('no') else if 2 > 1 then WriteLn('else if'); // expect: else if
  N := 0;
  for I := 1 to 10 do
  begin
    if I mod 2 = 0 then Continue;
    if I > 7 then Break;
    N := N + I;
  end;
  WriteLn(IntToStr(N));                        // expect: 16
  S := '';
  for I := 5 downto 1 do S := S + IntToStr(I);
  WriteLn(S);                                  // expect: 54321
  S := '';
  for I := 3 to 1 do S := S + 'x';
  for I := 1 downto 3 do S := S + 'y';
  WriteLn('[' + S + ']');                      // expect: []
  I := 0;
  while True do
  begin
    Inc(I);
    if I < 3 then Continue;
    if I >= 5 then Break;
  end;
  WriteLn(IntToStr(I));                        // expect: 5
  I := 0;
  repeat
    Inc(I);
    if I = 2 then Continue;
    if I = 4 then Break;
  until I > 10;
  WriteLn(IntToStr(I));                        // expect: 4
  I := 10;
  repeat Dec(I) until I < 5;
  WriteLn(IntToStr(I));                        // expect: 4
  N := 0;
  for I := 1 to 3 do
    for J := 1 to 3 do
    begin
      if J = 2 then Break;
      N := N + 10 * I + J;
    end;
  WriteLn(IntToStr(N));                        // expect: 63
  WriteLn(IntToStr(FirstMultiple(7)));         // expect: 7
  WriteLn(IntToStr(Sign(-9) + 10 * Sign(9) + 100 * Sign(0))); // expect: 9
  N := 0;
  I := 1;
  while (I < 100) and (N <> 6) do
  begin
    N := N + 1;
    I := I * 2;
  end;
  WriteLn(IntToStr(I) + ' ' + IntToStr(N));   // expect: 64 6
end.

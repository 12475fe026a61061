// String building: N times, join the numbers 1..100 with commas; the total length.
function Run(N: Integer): Integer;
var
  I, J, Total: Integer;
  S: String;
begin
  Total := 0;
  for I := 1 to N do
  begin
    S := '';
    for J := 1 to 100 do
      S := S + IntToStr(J) + ',';
    Total := Total + Length(S);
  end;
  Result := Total;
end;
